* A small LP for the basis-file tests: one row of each kind and one column
* of each bound kind.
*   R1: x1 + x2 + x4 <= 10    (logical on [-10, inf))
*   R2: x1 + x3 - x4 >= 1     (logical on (-inf, -1])
*   R3: x2 + x3       = 4     (logical fixed at -4)
*   0 <= x1 <= 4, x2 >= 0, x3 <= 5 (no lower bound), x4 free
*   minimize x1 + 2 x2 - x3: x3 = 4, x2 = 0, x1 = 0, objective -4.
NAME          SMALL
ROWS
 N  COST
 L  R1
 G  R2
 E  R3
COLUMNS
    X1        COST               1.0   R1                 1.0
    X1        R2                 1.0
    X2        COST               2.0   R1                 1.0
    X2        R3                 1.0
    X3        COST              -1.0   R2                 1.0
    X3        R3                 1.0
    X4        R1                 1.0   R2                -1.0
RHS
    RHS       R1                10.0   R2                 1.0
    RHS       R3                 4.0
BOUNDS
 UP BND       X1                 4.0
 MI BND       X3
 UP BND       X3                 5.0
 FR BND       X4
ENDATA
