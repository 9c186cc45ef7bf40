* Hand-made LP, unbounded along a ray through the column X6:
*   min 2 X2 + 2 X4 - X5 + 2 X6
*   R1:    X1 - 1.5 X2 - 3 X3 + 0.5 X4 + 2 X5          + 6.5 X7  = -3.25
*   R2:  4 X1 +   4 X2 + 2 X3 +   3 X4          + 6.5 X6 + 2.5 X7  =  1.5
*   R3: -3 X1                         + 6.5 X5                    <= -4
*   X1, X4 free, X2 in [0, 2], X3 in [0, 1], X5 in [-2, 0], X6 >= 0,
*   X7 in [0, 1].
* X1 = 2.5, X4 = -11.5, X6 = 4 (the others 0) meets the rows, at cost -15.
* From there X1 += 6.5 t, X4 -= 13 t, X6 += 2 t keeps R1 (6.5 - 6.5 = 0)
* and R2 (26 - 39 + 13 = 0), lowers R3 by 19.5 t and stays within every
* bound for all t >= 0, while the cost falls by 2 (-13) + 2 (2) = -22 per t:
* unbounded. Every ray is a multiple of this one (X2, X3, X5, X7 are
* bounded; R1 and R2 then leave X4 = -2 X1 and X6 = 2 X1 / 6.5, and R3
* X1 >= 0), so with X6 fixed at 0 the LP would have an optimum. The dual has
* no solution: X1 and X4 ask y1 + 4 y2 - 3 y3 = 0 and 0.5 y1 + 3 y2 = 2,
* hence y2 = 2 - 1.5 y3 >= 2 (y3 <= 0), while X6 asks 6.5 y2 <= 2.
NAME          RAYX6
ROWS
 N  COST
 E  R1
 E  R2
 L  R3
COLUMNS
    X1        R1                 1.0   R2                 4.0
    X1        R3                -3.0
    X2        COST               2.0   R1                -1.5
    X2        R2                 4.0
    X3        R1                -3.0   R2                 2.0
    X4        COST               2.0   R1                 0.5
    X4        R2                 3.0
    X5        COST              -1.0   R1                 2.0
    X5        R3                 6.5
    X6        COST               2.0   R2                 6.5
    X7        R1                 6.5   R2                 2.5
RHS
    RHS       R1               -3.25   R2                 1.5
    RHS       R3                -4.0
BOUNDS
 FR BND       X1
 UP BND       X2                 2.0
 UP BND       X3                 1.0
 FR BND       X4
 LO BND       X5                -2.0
 UP BND       X5                 0.0
 UP BND       X7                 1.0
ENDATA
