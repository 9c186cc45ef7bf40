* Hand-made LP of the benchmark-run tests whose optimum is 0:
*   min x  with  x + y >= 1,  0 <= x, y <= 4   (x = 0, y = 1)
NAME          ZERO
ROWS
 N  COST
 G  R1
COLUMNS
    X         COST               1.0   R1                 1.0
    Y         R1                 1.0
RHS
    RHS       R1                 1.0
BOUNDS
 UP BND       X                  4.0
 UP BND       Y                  4.0
ENDATA
