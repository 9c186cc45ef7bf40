* The multi-knapsack of audit_mknap.mps with a 15th item X15 that costs 1
* and weighs 1 in CAP1 alone: duality fixing puts it at 0 (its cost wants
* it low and it only fills a <= row). The optimum -359 with X15 at 1 is
* still feasible (X01 X03 X04 X07 X11 X14 X15 fill CAP1 to 215 of 220), at
* -358, and lies outside the bounds once X15 is fixed.
NAME          AUDDUALF
ROWS
 N  COST
 L  CAP1
 L  CAP2
 L  CAP3
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    X01       COST             -92.0   CAP1              23.0
    X01       CAP2              12.0   CAP3               5.0
    X02       COST             -57.0   CAP1              31.0
    X02       CAP2              45.0   CAP3               9.0
    X03       COST             -49.0   CAP1              29.0
    X03       CAP2              36.0   CAP3               7.0
    X04       COST             -68.0   CAP1              44.0
    X04       CAP2              22.0   CAP3              11.0
    X05       COST             -60.0   CAP1              53.0
    X05       CAP2              18.0   CAP3              13.0
    X06       COST             -43.0   CAP1              38.0
    X06       CAP2              41.0   CAP3               4.0
    X07       COST             -67.0   CAP1              63.0
    X07       CAP2              33.0   CAP3               8.0
    X08       COST             -84.0   CAP1              85.0
    X08       CAP2              29.0   CAP3               6.0
    X09       COST             -87.0   CAP1              89.0
    X09       CAP2              50.0   CAP3              12.0
    X10       COST             -72.0   CAP1              82.0
    X10       CAP2              27.0   CAP3              10.0
    X11       COST             -35.0   CAP1              19.0
    X11       CAP2              38.0   CAP3               3.0
    X12       COST             -41.0   CAP1              27.0
    X12       CAP2              14.0   CAP3               9.0
    X13       COST             -55.0   CAP1              41.0
    X13       CAP2              25.0   CAP3               7.0
    X14       COST             -48.0   CAP1              36.0
    X14       CAP2              31.0   CAP3               5.0
    X15       COST               1.0   CAP1               1.0
    MARKER    'MARKER'                 'INTEND'
RHS
    RHS       CAP1             220.0
    RHS       CAP2             180.0
    RHS       CAP3              40.0
BOUNDS
 UP BND       X01                1.0
 UP BND       X02                1.0
 UP BND       X03                1.0
 UP BND       X04                1.0
 UP BND       X05                1.0
 UP BND       X06                1.0
 UP BND       X07                1.0
 UP BND       X08                1.0
 UP BND       X09                1.0
 UP BND       X10                1.0
 UP BND       X11                1.0
 UP BND       X12                1.0
 UP BND       X13                1.0
 UP BND       X14                1.0
 UP BND       X15                1.0
ENDATA
