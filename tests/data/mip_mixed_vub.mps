* Hand-made mixed MIP for the cut tests: a continuous X switched on by the
* binary Y (X <= 10 Y), general integers Z in [0, 5] and T in [0, 4], a
* continuous W in [0, 6]:
*   min -4 X - 3 Z - 5 T + 6 Y + W
*   VUB: X - 10 Y               <= 0
*   EQ:  2 Z + 3 T + W           = 13.5
*   RNG: 2 <= X + Z + 2 T       <= 9.5   (a range of 7.5 below 9.5)
*   CAP: 3 X + 4 Z + 2 W        <= 30
* Its box is small enough to enumerate: every integer point with the
* vertices of its slice of (X, W).
NAME          MIXEDVUB
ROWS
 N  COST
 L  VUB
 E  EQ
 L  RNG
 L  CAP
COLUMNS
    X         COST              -4.0   VUB                1.0
    X         RNG                1.0   CAP                3.0
    MARKER    'MARKER'                 'INTORG'
    Y         COST               6.0   VUB              -10.0
    Z         COST              -3.0   EQ                 2.0
    Z         RNG                1.0   CAP                4.0
    T         COST              -5.0   EQ                 3.0
    T         RNG                2.0
    MARKER    'MARKER'                 'INTEND'
    W         COST               1.0   EQ                 1.0
    W         CAP                2.0
RHS
    RHS       EQ                13.5   RNG                9.5
    RHS       CAP               30.0
RANGES
    RNG       RNG                7.5
BOUNDS
 UP BND       X                 10.0
 UP BND       Y                  1.0
 UP BND       Z                  5.0
 UP BND       T                  4.0
 UP BND       W                  6.0
ENDATA
