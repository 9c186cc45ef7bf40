NAME          CRLF
ROWS
 N  OBJ
 G  R1
COLUMNS
    X1        OBJ       1.0            R1        1.0
RHS
    RHS       R1        2.0
RANGES
    RNG       R1        3.0
ENDATA