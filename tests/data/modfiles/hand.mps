* A small model holding the cases the exports must keep: an empty column
* with cost 0 (fixed at 0 by the LP set-up), two integer runs, a 0-1 column,
* MI alone (-inf, 0] and MI with UP (-inf, 5], a free integer column, a
* ranged row (-1 <= RNG <= 2), an objective constant (7.5).
NAME          HANDMADE
ROWS
 N  COST
 L  LIM1
 G  LIM2
 E  MYEQN
 L  RNG
COLUMNS
    X1        COST      1.0            LIM1      1.0
    X1        LIM2      1.0
    MARKER    'MARKER'                 'INTORG'
    I1        COST      2.0            LIM1      1.0
    I2        COST      -1.0           MYEQN     1.0
    MARKER    'MARKER'                 'INTEND'
    Y         LIM2      0.5            RNG       123456.0
    EMPTY     COST      0.0
    MARKER    'MARKER'                 'INTORG'
    IFREE     COST      1.0            RNG       1.0
    MARKER    'MARKER'                 'INTEND'
    M1        COST      1.0            LIM1      -1.0
    M2        COST      -1.0           MYEQN     -1.0
RHS
    RHS       COST      -7.5           LIM1      4.0
    RHS       LIM2      1.0            MYEQN     7.0
    RHS       RNG       2.0
RANGES
    RNG       RNG       3.0
BOUNDS
 UP BND       X1        4.0
 UP BND       I1        5.0
 FR BND       IFREE
 MI BND       M1
 MI BND       M2
 UP BND       M2        5.0
ENDATA
