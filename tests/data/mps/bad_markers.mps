* An integer section closed that was never opened (message 0170).
NAME          BADMARK
ROWS
 N  OBJ
 L  R1
COLUMNS
    X1        OBJ       1.0            R1        1.0
    MARKER    'MARKER'                 'INTEND'
    X2        R1        1.0
RHS
    RHS       R1        4.0
ENDATA
