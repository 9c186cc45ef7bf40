* A concave cost of an integer amount x on [0, 4] by its breakpoints (cost
* 0, 5, 8, 10, 11 at x = 0 .. 4, weights l0 .. l4 in an S2 set), a demand
* x + y >= 2.5 with y at 4.2 a unit. Best by enumeration: x = 3 (l3 = 1),
* y = 0, objective 10; the relaxation (l0 = 0.375, l4 = 0.625, 6.875) uses
* two members that are not neighbours.
NAME mipsos2
ROWS
 N obj
 E conv
 E link
 G demand
COLUMNS
 l0 conv 1
 l1 obj 5 conv 1
 l1 link -1
 l2 obj 8 conv 1
 l2 link -2
 l3 obj 10 conv 1
 l3 link -3
 l4 obj 11 conv 1
 l4 link -4
 MARK1 'MARKER' 'INTORG'
 x link 1 demand 1
 MARK1 'MARKER' 'INTEND'
 y obj 4.2 demand 1
RHS
 rhs conv 1 demand 2.5
BOUNDS
 UP bnd l0 1
 UP bnd l1 1
 UP bnd l2 1
 UP bnd l3 1
 UP bnd l4 1
 UP bnd x 4
 UP bnd y 10
SOS
 S2 set2
 l0 set2 1
 l1 set2 2
 l2 set2 3
 l3 set2 4
 l4 set2 5
ENDATA
