* Hand-made 0-1 knapsack: eight items, values 12 11 9 8 7 6 5 3, weights
* 7 6 5 5 4 3 3 2, capacity 17, the value maximised as the cost minimised:
*   min -12 I1 - 11 I2 - 9 I3 - 8 I4 - 7 I5 - 6 I6 - 5 I7 - 3 I8
*   with 7 I1 + 6 I2 + 5 I3 + 5 I4 + 4 I5 + 3 I6 + 3 I7 + 2 I8 <= 17.
* Worked out by hand: by value per weight I6, I2, I3, I5, I1, I7, I4, I8;
* the relaxation packs I6, I2, I3 and 3/4 of I5 (value 31.25). Of the
* packings that fill 17, I2 I3 I6 I7 (31) beats I2 I3 I5 I8 and I1 I2 I5
* (30 each). Optimum -31 (I2 = I3 = I6 = I7 = 1), confirmed by enumerating
* all 256 points.
NAME          KNAPSACK
ROWS
 N  COST
 L  CAP
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    I1        COST             -12.0   CAP                7.0
    I2        COST             -11.0   CAP                6.0
    I3        COST              -9.0   CAP                5.0
    I4        COST              -8.0   CAP                5.0
    I5        COST              -7.0   CAP                4.0
    I6        COST              -6.0   CAP                3.0
    I7        COST              -5.0   CAP                3.0
    I8        COST              -3.0   CAP                2.0
    MARKER    'MARKER'                 'INTEND'
RHS
    RHS       CAP               17.0
BOUNDS
 UP BND       I1                 1.0
 UP BND       I2                 1.0
 UP BND       I3                 1.0
 UP BND       I4                 1.0
 UP BND       I5                 1.0
 UP BND       I6                 1.0
 UP BND       I7                 1.0
 UP BND       I8                 1.0
ENDATA
