* A value field that is no number (message 0163 at record 8).
NAME          BADNUM
ROWS
 N  OBJ
 L  R1
COLUMNS
    X1        OBJ       1.0            R1        1.0
    X2        OBJ       nan            R1        1.0
RHS
    RHS       R1        4.0
ENDATA
