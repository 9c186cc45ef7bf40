* A fixed bound after an upper bound on one column (message 0226).
NAME          BADBND
ROWS
 N  OBJ
 L  R1
COLUMNS
    X1        OBJ       1.0            R1        1.0
RHS
    RHS       R1        4.0
BOUNDS
 UP BND       X1        3.0
 FX BND       X1        3.0
ENDATA
