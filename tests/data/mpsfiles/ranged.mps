* Hand-made model whose every row is ranged: each entry gives two rows of
* the inequality matrix, twice the nonzeros of the model.
*   R1  -1 <= x1 + x2 <= 3,   R2  0 <= x1 - x2 <= 2,   R3  1 <= 2 x1 + x2 <= 5
*   min -x1 - x2, 0 <= x1, x2 <= 10: optimum -3.
NAME          RANGED
ROWS
 N  COST
 L  R1
 G  R2
 E  R3
COLUMNS
    X1        COST              -1.0   R1                 1.0
    X1        R2                 1.0   R3                 2.0
    X2        COST              -1.0   R1                 1.0
    X2        R2                -1.0   R3                 1.0
RHS
    RHS       R1                 3.0   R2                 0.0
    RHS       R3                 1.0
RANGES
    RNG       R1                 4.0   R2                 2.0
    RNG       R3                 4.0
BOUNDS
 UP BND       X1                10.0
 UP BND       X2                10.0
ENDATA
