* Example LP shipped with orbe (fixed-field MPS).
*   minimize    -2 x1 - 3 x2 + x3
*   subject to  R1:      x1 +   x2 + x3 <=  5
*               R2: 1 <= x1 + 2 x2      <=  6   (G row, rhs 1, range 5)
*               R3:      x1        - x3 >= -1
*               0 <= x1 <= 3,  x2 >= 0,  -1 <= x3 <= 2
* Worked out by hand: x3 has cost +1 and appears in R1 (slack) and R3
* (x3 <= x1 + 1, no lower limit), so it sits at its lower bound -1. What
* remains is max 2 x1 + 3 x2 with x1 <= 3, x1 + 2 x2 <= 6, x1 + x2 <= 6:
* the vertex x1 = 3, x2 = 1.5 gives 10.5 (x1 = 0, x2 = 3 gives 9).
* Optimal value: -6 - 4.5 - 1 = -11.5.
* Certificate: dual of R2 -1.5 (upper limit active), R1 and R3 0; reduced
* costs x1 -0.5 (at its upper bound 3), x2 0 (basic), x3 1 (at its lower
* bound -1).
NAME          EXAMPLE
ROWS
 N  COST
 L  R1
 G  R2
 G  R3
COLUMNS
    X1        COST              -2.0   R1                 1.0
    X1        R2                 1.0   R3                 1.0
    X2        COST              -3.0   R1                 1.0
    X2        R2                 2.0
    X3        COST               1.0   R1                 1.0
    X3        R3                -1.0
RHS
    RHS       R1                 5.0   R2                 1.0
    RHS       R3                -1.0
RANGES
    RNG       R2                 5.0
BOUNDS
 UP BND       X1                 3.0
 LO BND       X3                -1.0
 UP BND       X3                 2.0
ENDATA
