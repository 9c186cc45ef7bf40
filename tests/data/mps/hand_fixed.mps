* Hand-made model of the reader tests, fixed fields. Columns X1 X2, integer
* I1-I3 (INTORG), S1 set members Z1-Z3 with reference row SETROW, one column
* per bound type (LOC ... PIC), S2 set members W1 W2 of the SOS section.
NAME          HAND
ROWS
 N  COST
 L  LIM1
 G  LIM2
 E  EQ1
 E  EQ2
 L  LIM3
 E  SETROW
 N  FREE
COLUMNS
    X1        COST      1.0            LIM1      1.0
    X1        LIM2      1.0            EQ1       1.0
    X2        COST      2.0            EQ2       1.0
* a comment inside COLUMNS, then a blank record

              LIM3      1.0            FREE      3.0
    MARKER    'MARKER'                 'INTORG'
    I1        COST      -1.0           LIM1      2.0
    I2        LIM2      1.0
    I3        EQ1       1.0
    MARKER    'MARKER'                 'INTEND'
 S1 SETROW    'MARKER'                 'SOSORG'
    Z1        COST      1.0            LIM1      1.0
    Z2        COST      1.0
    Z3        LIM2      1.0
    SOSEND    'MARKER'                 'SOSEND'
    LOC       FREE      1.0
    UPC       FREE      1.0
    FXC       FREE      1.0
    FRC       FREE      1.0
    MIC       FREE      1.0
    PLC       FREE      1.0
    BVC       FREE      1.0
    UIC       FREE      1.0
    LIC       FREE      1.0
    SCC       FREE      1.0
    SIC       FREE      1.0
    PIC       FREE      1.0
    W1        COST      1.0            FREE      1.0
    W2        FREE      1.0
RHS
    RHS       COST      10.0           LIM1      4.0
    RHS       LIM2      1.0            EQ1       5.0
    RHS       EQ2       5.0            LIM3      6.0
    RHS       SETROW    1.0            FREE      99.0
    RHS2      LIM1      100.0
RANGES
    RNG       LIM1      2.0            LIM2      -3.0
    RNG       EQ1       -3.0           EQ2       3.0
    RNG       LIM3      0.0
BOUNDS
 LO BND       LOC       2.5
 UP BND       UPC       7.0
 FX BND       FXC       3.0
 FR BND       FRC
 MI BND       MIC
 UP BND       MIC       5.0
 PL BND       PLC
 BV BND       BVC
 UI BND       UIC       9.0
 LI BND       LIC       2.0
 LI BND       I1        0.0
 UP BND       I2        4.0
 LO BND       SCC       1.5
 SC BND       SCC       8.0
 SI BND       SIC       6.0
 PI BND       PIC       3.0
 LO BND       Z2        0.5
SOS
 S2 SOS2
    W1        SOS2         1.5
    W2        SOS2         2.5
ENDATA
