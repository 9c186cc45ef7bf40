* Hand-made maximisation (run with xminmx = 'MAX'): binaries A, B,
* integers C in [0, 3], D in [0, 5]:
*   max 7 A + 5 B + 4 C + 3 D
*   R1: 4 A + 3 B + 2 C +   D <= 9.5
*   R2:   A +   B +   C + 2 D <= 7
*   R3:           2 C -   D >= -1
* Worked out by hand: A takes 4 of R1 for 7, B 3 for 5, C 2 for 4 and
* D 1 for 3 (but 2 of R2); B = 1, C = 2, D = 2 fills R1 to 9 and R2 to 7 for
* 19, while A = 1 leaves at most C = 2, D = 1 (7 + 8 + 3 = 18). Optimum 19
* (A = 0, B = 1, C = 2, D = 2), confirmed by enumerating all 96 points.
NAME          MAXIM
ROWS
 N  COST
 L  R1
 L  R2
 G  R3
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    A         COST               7.0   R1                 4.0
    A         R2                 1.0
    B         COST               5.0   R1                 3.0
    B         R2                 1.0
    C         COST               4.0   R1                 2.0
    C         R2                 1.0   R3                 2.0
    D         COST               3.0   R1                 1.0
    D         R2                 2.0   R3                -1.0
    MARKER    'MARKER'                 'INTEND'
RHS
    RHS       R1                 9.5   R2                 7.0
    RHS       R3                -1.0
BOUNDS
 UP BND       A                  1.0
 UP BND       B                  1.0
 UP BND       C                  3.0
 UP BND       D                  5.0
ENDATA
