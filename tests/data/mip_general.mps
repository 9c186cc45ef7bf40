* Hand-made MIP with general integers X, Y in [0, 6], Z in [0, 4] and a
* continuous W in [0, 3.5]:
*   min -5 X - 4 Y - 3 Z + 3 W
*   R1: 3 X + 2 Y + 4 Z - 2 W <= 13   (W buys room in R1 at 1.5 a unit)
*   R2: 2 X +   Y + 2 Z       <= 13
*   R3:   X -   Y + 3 Z       >= 2.5
* Worked out by hand: Z costs room in R1 for little, so Z = 0 and R3 asks
* X >= Y + 3; with W at its least, (3 X + 2 Y - 13) / 2, the value is
* -0.5 X - Y - 19.5 up to W = 3.5; X = 5, Y = 2 needs W = 3 and gives -24,
* the best of the enumerated points (next -23.5 at X = 6, Y = 1, W = 3.5).
NAME          GENERAL
ROWS
 N  COST
 L  R1
 L  R2
 G  R3
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    X         COST              -5.0   R1                 3.0
    X         R2                 2.0   R3                 1.0
    Y         COST              -4.0   R1                 2.0
    Y         R2                 1.0   R3                -1.0
    Z         COST              -3.0   R1                 4.0
    Z         R2                 2.0   R3                 3.0
    MARKER    'MARKER'                 'INTEND'
    W         COST               3.0   R1                -2.0
RHS
    RHS       R1                13.0   R2                13.0
    RHS       R3                 2.5
BOUNDS
 UP BND       X                  6.0
 UP BND       Y                  6.0
 UP BND       Z                  4.0
 UP BND       W                  3.5
ENDATA
