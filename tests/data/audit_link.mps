* Hand-made fixed-charge model for the cut audit: five binaries X1-X5
* each opening a small general integer Y1-Y5 in 0..3 (V: Y - 3 X <= 0),
* a demand row 2 Y1 + 3 Y2 + Y3 + 4 Y4 + 2 Y5 >= 13, a capacity row
* sum Y <= 8 and at most three opened (OPEN). 32768 points in the box, 244
* feasible; optimum 41 (X3 X4 open, Y3 = 1, Y4 = 3).
NAME          AUDLINK
ROWS
 N  COST
 L  V1
 L  V2
 L  V3
 L  V4
 L  V5
 G  DEM
 L  CAPY
 L  OPEN
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    X1        COST              10.0   V1                -3.0
    X1        OPEN               1.0
    X2        COST              14.0   V2                -3.0
    X2        OPEN               1.0
    X3        COST               6.0   V3                -3.0
    X3        OPEN               1.0
    X4        COST              18.0   V4                -3.0
    X4        OPEN               1.0
    X5        COST               9.0   V5                -3.0
    X5        OPEN               1.0
    Y1        COST               3.0   V1                 1.0
    Y1        DEM                2.0   CAPY               1.0
    Y2        COST               4.0   V2                 1.0
    Y2        DEM                3.0   CAPY               1.0
    Y3        COST               2.0   V3                 1.0
    Y3        DEM                1.0   CAPY               1.0
    Y4        COST               5.0   V4                 1.0
    Y4        DEM                4.0   CAPY               1.0
    Y5        COST               3.0   V5                 1.0
    Y5        DEM                2.0   CAPY               1.0
    MARKER    'MARKER'                 'INTEND'
RHS
    RHS       DEM               13.0
    RHS       CAPY               8.0
    RHS       OPEN               3.0
BOUNDS
 UP BND       X1                 1.0
 UP BND       X2                 1.0
 UP BND       X3                 1.0
 UP BND       X4                 1.0
 UP BND       X5                 1.0
 UP BND       Y1                 3.0
 UP BND       Y2                 3.0
 UP BND       Y3                 3.0
 UP BND       Y4                 3.0
 UP BND       Y5                 3.0
ENDATA
