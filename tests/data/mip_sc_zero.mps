* A semicontinuous S (0 or 3 .. 10) and a 0-1 B:
*   min -S - 7 B
*   R1: S + 4 B <= 6
* B = 1 leaves S room up to 2, below its threshold, so S = 0: -7; B = 0
* gives S = 6: -6. Best -7 at B = 1, S = 0. The relaxation (S in 0 .. 10)
* reaches -9 at B = 1, S = 2, an integral point that S may not take.
NAME sczero
ROWS
 N obj
 L R1
COLUMNS
 S obj -1 R1 1
 M1 'MARKER' 'INTORG'
 B obj -7 R1 4
 M1 'MARKER' 'INTEND'
RHS
 rhs R1 6
BOUNDS
 LO bnd S 3
 SC bnd S 10
ENDATA
