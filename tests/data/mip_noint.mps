* Hand-made MIP whose relaxation is feasible but which has no integer point:
*   min X + Y  with  R1: 2 X + 2 Y = 3,  R2: X - Y <= 0.5,  X, Y integer in [0, 4].
* The left side of R1 is even at every integer point, so none exists; the
* relaxation has X + Y = 1.5 (value 1.5).
NAME          NOINT
ROWS
 N  COST
 E  R1
 L  R2
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    X         COST               1.0   R1                 2.0
    X         R2                 1.0
    Y         COST               1.0   R1                 2.0
    Y         R2                -1.0
    MARKER    'MARKER'                 'INTEND'
RHS
    RHS       R1                 3.0   R2                 0.5
BOUNDS
 UP BND       X                  4.0
 UP BND       Y                  4.0
ENDATA
