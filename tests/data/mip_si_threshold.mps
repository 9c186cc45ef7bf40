* A semi-integer T (0 or 3, 4, .., 8), a continuous Y in 0 .. 1.5 and a
* 0-1 B:
*   min -2 T - Y - 9 B
*   R1: T + Y + 4 B <= 6
* B = 1 leaves T + Y <= 2, below T's threshold, so T = 0, Y = 1.5: -10.5;
* B = 0 gives T = 6, Y = 0: -12 (T = 5, Y = 1: -11). Best -12 at B = 0,
* T = 6. The relaxation's point B = 1, T = 2 (-13) is integral.
NAME sithresh
ROWS
 N obj
 L R1
COLUMNS
 T obj -2 R1 1
 Y obj -1 R1 1
 M1 'MARKER' 'INTORG'
 B obj -9 R1 4
 M1 'MARKER' 'INTEND'
RHS
 rhs R1 6
BOUNDS
 UP bnd Y 1.5
 LO bnd T 3
 SI bnd T 8
ENDATA
