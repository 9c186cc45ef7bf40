* One of three goods a, b, c (an S1 set, continuous amounts) and an integer
* z share a budget row. Best by enumeration: c = 1, z = 3, objective -10;
* the relaxation (a = 1, c = 1/3, z = 3, -10.333) uses two members.
NAME mipsos1
ROWS
 N obj
 L budget
COLUMNS
 a obj -3 budget 2
 b obj -5 budget 4
 c obj -4 budget 3
 MARK1 'MARKER' 'INTORG'
 z obj -2 budget 1
 MARK1 'MARKER' 'INTEND'
RHS
 rhs budget 6
BOUNDS
 UP bnd a 1
 UP bnd b 2
 UP bnd c 2
 UP bnd z 3
SOS
 S1 set1
 a set1 1
 b set1 2
 c set1 3
ENDATA
