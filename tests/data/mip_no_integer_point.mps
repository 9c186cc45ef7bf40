* Hand-made MIP without an integer point whose relaxation is feasible:
*   min -6 X1   s.t.  R1: -3 X1 + 6.5 X2 = -16,
*   7.7 <= X1 <= 7.75,  X2 integer in [0, 2].
* 6.5 X2 = 3 X1 - 16 lies in [7.1, 7.25], so X2 in [1.0923, 1.1154]: no
* integer. (X2 = 1 needs X1 = 7.5, X2 = 2 X1 = 9.6667; the relaxation's
* optimum -46.5 at X1 = 7.75 has X2 at 1.11538.)
NAME          NOPOINT
ROWS
 N  COST
 E  R1
COLUMNS
    X1        COST              -6.0   R1                -3.0
    MARKER    'MARKER'                 'INTORG'
    X2        R1                 6.5
    MARKER    'MARKER'                 'INTEND'
RHS
    RHS       R1               -16.0
BOUNDS
 LO BND       X1                 7.7
 UP BND       X1                 7.75
 UP BND       X2                 2.0
ENDATA
