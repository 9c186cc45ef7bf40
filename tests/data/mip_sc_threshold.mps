* A semicontinuous S (0 or 2.2 .. 10) and a general integer G in 0 .. 4:
*   min -S - 2 G
*   R1: S + G <= 5.5
* By G: 4 leaves S at most 1.5, below its threshold, so S = 0: -8; 3 gives
* S = 2.5: -8.5; 2, 1, 0 give -7.5, -6.5, -5.5. Best -8.5 at G = 3,
* S = 2.5 (above its threshold, not integral). S taken as an integer
* would reach -9 at G = 4, S = 1.
NAME scthresh
ROWS
 N obj
 L R1
COLUMNS
 S obj -1 R1 1
 M1 'MARKER' 'INTORG'
 G obj -2 R1 1
 M1 'MARKER' 'INTEND'
RHS
 rhs R1 5.5
BOUNDS
 UP bnd G 4
 LO bnd S 2.2
 SC bnd S 10
ENDATA
