* Free fields: an SOS section whose second set has the reference row SREF,
* set markers of the free form, names longer than 8 characters.
NAME sosfree
ROWS
 N obj
 L capacity_row
 E SREF
COLUMNS
 first_column obj 1.0 capacity_row 1.0
 SET1 'MARKER' 'SETORG'
 second_column capacity_row 2.0
 third_column obj - 3.0
 SET1 'MARKER' 'SETEND'
 fourth_column obj 1
RHS
 rhs capacity_row 10 SREF 1
BOUNDS
 UP bnd first_column 4
 BV bnd fourth_column
SOS
 S1 SOS1
 first_column SOS1 1
 second_column SOS1 2
 S2 SREF
 third_column SREF 1
 fourth_column SREF 2
 no_such_column SREF 3
ENDATA
