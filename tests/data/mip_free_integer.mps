* Hand-made MIP with a free integer column that no cost holds:
*   min Z   s.t.  R1: 6 X + Z >= 12.6,   X integer and free,  0 <= Z <= 10.
* Z = 0 needs 6 X >= 12.6, X >= 2.1: the optimum is 0 with Z = 0 and X any
* integer from 3 up (the least is 3; X = 2.1 is no integer point).
NAME          FREEINT
ROWS
 N  COST
 G  R1
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    X         R1                 6.0
    MARKER    'MARKER'                 'INTEND'
    Z         COST               1.0   R1                 1.0
RHS
    RHS       R1                12.6
BOUNDS
 FR BND       X
 UP BND       Z                 10.0
ENDATA
