* Hand-made set cover: seven elements E1..E7, seven sets with their costs
*   S1 {1,2,3} 3, S2 {2,4,5} 3, S3 {3,6} 2, S4 {1,4,7} 3, S5 {5,6,7} 3,
*   S6 {2,3,5,7} 4, S7 {1,6} 2;  min cost, each element covered at least once.
* Worked out by hand: E4 needs S2 or S4 (3 each). After S2 the elements 1,
* 3, 6, 7 are left and no sets of cost 4 or less cover them; after S4 the
* elements 2, 3, 5, 6, likewise. S2 + S4 leave 3 and 6, which S3 covers:
* optimum 8 (S2 = S3 = S4 = 1), confirmed by enumerating all 128 choices.
NAME          SETCOVER
ROWS
 N  COST
 G  E1
 G  E2
 G  E3
 G  E4
 G  E5
 G  E6
 G  E7
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    S1        COST               3.0   E1                 1.0
    S1        E2                 1.0   E3                 1.0
    S2        COST               3.0   E2                 1.0
    S2        E4                 1.0   E5                 1.0
    S3        COST               2.0   E3                 1.0
    S3        E6                 1.0
    S4        COST               3.0   E1                 1.0
    S4        E4                 1.0   E7                 1.0
    S5        COST               3.0   E5                 1.0
    S5        E6                 1.0   E7                 1.0
    S6        COST               4.0   E2                 1.0
    S6        E3                 1.0   E5                 1.0
    S6        E7                 1.0
    S7        COST               2.0   E1                 1.0
    S7        E6                 1.0
    MARKER    'MARKER'                 'INTEND'
RHS
    RHS       E1                 1.0   E2                 1.0
    RHS       E3                 1.0   E4                 1.0
    RHS       E5                 1.0   E6                 1.0
    RHS       E7                 1.0
BOUNDS
 UP BND       S1                 1.0
 UP BND       S2                 1.0
 UP BND       S3                 1.0
 UP BND       S4                 1.0
 UP BND       S5                 1.0
 UP BND       S6                 1.0
 UP BND       S7                 1.0
ENDATA
