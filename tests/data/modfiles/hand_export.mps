NAME          HANDMADE
ROWS
 N  COST
 L  LIM1
 G  LIM2
 E  MYEQN
 L  RNG
COLUMNS
    X1        COST            1.0000   LIM1            1.0000
    X1        LIM2            1.0000
    ISTART01  'MARKER'                 'INTORG'
    I1        COST            2.0000   LIM1            1.0000
    I2        COST           -1.0000   MYEQN           1.0000
    IEND0001  'MARKER'                 'INTEND'
    Y         LIM2           0.50000   RNG        1.23456E+05
    EMPTY     COST            0.0000
    ISTART01  'MARKER'                 'INTORG'
    IFREE     COST            1.0000   RNG             1.0000
    IEND0001  'MARKER'                 'INTEND'
    M1        COST            1.0000   LIM1           -1.0000
    M2        COST           -1.0000   MYEQN          -1.0000
RHS
    RHS       COST           -7.5000
    RHS       LIM1            4.0000   LIM2            1.0000
    RHS       MYEQN           7.0000   RNG             2.0000
RANGES
    RNG       RNG             3.0000
BOUNDS
 UP BND       X1              4.0000
 UI BND       I1              5.0000
 FX BND       EMPTY           0.0000
 FR BND       IFREE
 MI BND       M1
 UP BND       M1              0.0000
 MI BND       M2
 UP BND       M2              5.0000
ENDATA
