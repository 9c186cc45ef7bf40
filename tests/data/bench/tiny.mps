* Hand-made LP of the benchmark-run tests.
*   x + y  with  R1: x + y >= 2,  R2: x - y <= 1,  0 <= x, y <= 4
* Minimised: 2 (any point of x + y = 2 with x - y <= 1, e.g. x = 1.5, y = 0.5).
* Maximised: 8 (x = y = 4).
NAME          TINY
ROWS
 N  COST
 G  R1
 L  R2
COLUMNS
    X         COST               1.0   R1                 1.0
    X         R2                 1.0
    Y         COST               1.0   R1                 1.0
    Y         R2                -1.0
RHS
    RHS       R1                 2.0   R2                 1.0
BOUNDS
 UP BND       X                  4.0
 UP BND       Y                  4.0
ENDATA
