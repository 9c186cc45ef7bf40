* Hand-made integer program of the benchmark-run tests (three integer
* columns between INTORG and INTEND markers):
*   min -5 a - 4 b - 3 c  with  2 a + 3 b + c <= 5,  4 a + b + 2 c <= 11,
*   3 a + 4 b + 2 c <= 8,  a, b, c integer in [0, 10]
* Integer optimum -13 (a = 2, b = 0, c = 1); LP relaxation -13 as well.
NAME          KNAP
ROWS
 N  COST
 L  C1
 L  C2
 L  C3
COLUMNS
    MARKER                 'MARKER'                 'INTORG'
    A         COST              -5.0   C1                 2.0
    A         C2                 4.0   C3                 3.0
    B         COST              -4.0   C1                 3.0
    B         C2                 1.0   C3                 4.0
    C         COST              -3.0   C1                 1.0
    C         C2                 2.0   C3                 2.0
    MARKER                 'MARKER'                 'INTEND'
RHS
    RHS       C1                 5.0   C2                11.0
    RHS       C3                 8.0
BOUNDS
 UP BND       A                 10.0
 UP BND       B                 10.0
 UP BND       C                 10.0
ENDATA
