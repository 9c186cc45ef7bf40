* Hand-made pure general-integer model for the cut audit: five integers
* in 0..6, four rows with coefficients other than +-1. 16807 points in
* the box, 921 feasible; optimum 30 (Y2 = Y3 = 2).
NAME          AUDGENI
ROWS
 N  COST
 G  R1
 L  R2
 L  R3
 G  R4
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    Y1        COST               7.0   R1                 3.0
    Y1        R2                 6.0   R3                 4.0
    Y1        R4                 1.0
    Y2        COST               9.0   R1                 5.0
    Y2        R2                 2.0   R3                -3.0
    Y2        R4                 1.0
    Y3        COST               6.0   R1                 4.0
    Y3        R2                -3.0   R3                 6.0
    Y3        R4                 1.0
    Y4        COST               4.0   R1                -2.0
    Y4        R2                 5.0   R3                 3.0
    Y4        R4                 1.0
    Y5        COST              11.0   R1                 7.0
    Y5        R2                 4.0   R3                -5.0
    Y5        R4                 1.0
    MARKER    'MARKER'                 'INTEND'
RHS
    RHS       R1                17.0
    RHS       R2                23.0
    RHS       R3                 9.0
    RHS       R4                 4.0
BOUNDS
 UP BND       Y1                 6.0
 UP BND       Y2                 6.0
 UP BND       Y3                 6.0
 UP BND       Y4                 6.0
 UP BND       Y5                 6.0
ENDATA
