* Hand-made pure-integer model whose two rows the Euclidean reduction of
* root processing scales (gcd 100 and 2):
*   min -3 X - 2 Y - Z
*   with 100 X + 100 Y + 100 Z <= 250   (X + Y + Z <= 2 once scaled)
*          4 X +   6 Y +  10 Z >= 4     (2 X + 3 Y + 5 Z >= 2)
*   and 0 <= X, Y, Z <= 5 integer.
* The relaxation takes X = 2.5 (-7.5); the integer optimum is X = 2,
* Y = Z = 0 (-6): CAP at activity 200 within its limit 250, NEED at 8.
NAME          EUCROW
ROWS
 N  COST
 L  CAP
 G  NEED
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    X         COST              -3.0   CAP              100.0
    X         NEED               4.0
    Y         COST              -2.0   CAP              100.0
    Y         NEED               6.0
    Z         COST              -1.0   CAP              100.0
    Z         NEED              10.0
    MARKER    'MARKER'                 'INTEND'
RHS
    RHS       CAP              250.0   NEED               4.0
BOUNDS
 UP BND       X                  5.0
 UP BND       Y                  5.0
 UP BND       Z                  5.0
ENDATA
