* Hand-made model of the MPS-file host operation tests: one row of each kind
* (fixed fields). The matrix, with the row limits the reader gives:
*   EQ     x1 +   x2              =  2          equality
*   NEAR   x1        +   x3       in [2, 2+2e-7]  ranged: two inequalities
*   RNG  5 x1                     in [-1, 3]    ranged
*   LOW         2 x2 +   x3      >=  4          lower side only
*   UPR    x1 +   x2 +   x3      <=  6          upper side only
*   FREE                 x3                     no side
*   EMPTY                        >= -1          no entries
* Column bounds: x1 in [0, 1e20], x2 in [-inf, 10], x3 in [0, 4].
* Objective min x1 + 2 x2 + 3 x3 + 10 (the constant is not part of c).
* Column X1 lists its rows in reverse order.
NAME          ROWS
ROWS
 N  COST
 E  EQ
 E  NEAR
 G  RNG
 G  LOW
 L  UPR
 N  FREE
 G  EMPTY
COLUMNS
    X1        UPR                1.0   RNG                5.0
    X1        NEAR               1.0   EQ                 1.0
    X1        COST               1.0
    X2        COST               2.0   EQ                 1.0
    X2        LOW                2.0   UPR                1.0
    X3        COST               3.0   NEAR               1.0
    X3        LOW                1.0   UPR                1.0
    X3        FREE               1.0
RHS
    RHS       COST             -10.0   EQ                 2.0
    RHS       NEAR               2.0   RNG               -1.0
    RHS       LOW                4.0   UPR                6.0
    RHS       EMPTY             -1.0
RANGES
    RNG       NEAR              2e-7   RNG                4.0
BOUNDS
 UP BND       X1               1e20
 MI BND       X2
 UP BND       X2                10.0
 UP BND       X3                 4.0
ENDATA
