* Hand-made LP (run with xminmx = 'MAX') whose rows leave X1, X2, X3 and X5
* one point:
*   max 5 X1 + 6 X3 + 3 X4 - 3 X5
*   R1: -18.5 <= -6.5 X1 - 3 X2 + 3 X4 + 2.5 X5 <= -16.5
*   R2: -1.5 X1 + X2 + 6.5 X3 - 6.5 X5 = -9
*   R3:  2.5 X1 + 6.5 X2 + X3 + 6.5 X5 >= 27
*   X1 in [0.5, 3], X2, X4 >= 0, X3 in [0, 2], X5 in [0, 1].
* R2 gives X2 = 1.5 X1 - 6.5 X3 + 6.5 X5 - 9, and R3 then reads
* 12.25 X1 - 41.25 X3 + 48.75 X5 >= 85.5, whose left side is at most
* 36.75 + 48.75 = 85.5: only X1 = 3, X3 = 0, X5 = 1 meet it, with X2 = 2.
* R1 is then -23 + 3 X4 in [-18.5, -16.5], X4 in [1.5, 13/6]; the cost
* takes X4 = 13/6. Optimum 15 + 6.5 - 3 = 18.5.
NAME          ONEPOINT
ROWS
 N  COST
 L  R1
 E  R2
 G  R3
COLUMNS
    X1        COST               5.0   R1                -6.5
    X1        R2                -1.5   R3                 2.5
    X2        R1                -3.0   R2                 1.0
    X2        R3                 6.5
    X3        COST               6.0   R2                 6.5
    X3        R3                 1.0
    X4        COST               3.0   R1                 3.0
    X5        COST              -3.0   R1                 2.5
    X5        R2                -6.5   R3                 6.5
RHS
    RHS       R1               -16.5   R2                -9.0
    RHS       R3                27.0
RANGES
    RNG       R1                 2.0
BOUNDS
 LO BND       X1                 0.5
 UP BND       X1                 3.0
 UP BND       X3                 2.0
 UP BND       X5                 1.0
ENDATA
