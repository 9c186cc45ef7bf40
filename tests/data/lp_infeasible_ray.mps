* Hand-made LP that is infeasible and has a ray of decreasing cost:
*   min -X   s.t.  R1: Y1 - Y2 = 1,  R2: Y1 + Y2 = 0.5,  R3: -X + W <= 0,
*   0 <= Y1, Y2 <= 1,  X free,  0 <= W <= 1.
* R1 and R2 give Y1 = 0.75 and Y2 = -0.25 < 0: no point at all. Without R1
* and R2 X would grow without end (X >= W), so the dual has no solution
* either: infeasible, and a proof of dual infeasibility alone shows only
* "infeasible or unbounded".
NAME          RAY
ROWS
 N  COST
 E  R1
 E  R2
 L  R3
COLUMNS
    Y1        R1                 1.0   R2                 1.0
    Y2        R1                -1.0   R2                 1.0
    X         COST              -1.0   R3                -1.0
    W         R3                 1.0
RHS
    RHS       R1                 1.0   R2                 0.5
BOUNDS
 UP BND       Y1                 1.0
 UP BND       Y2                 1.0
 FR BND       X
 UP BND       W                  1.0
ENDATA
