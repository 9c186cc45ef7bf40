* A 0-1 knapsack with four capacity rows, 35 items (generated, seed 25):
* the value maximised as the cost minimised (min -v.x), the capacity of each
* row half the total of its weights.
* Optimum -677 (value 677), found by a depth-first enumeration pruned by the
* fractional bound of each single row.
* With a node table of 10 nodes the heuristic's sub-search fills the table.
NAME          MKNAP
ROWS
 N  COST
 L  C1
 L  C2
 L  C3
 L  C4
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    X1        COST             -13.0
    X1        C1                29.0
    X1        C2                 7.0
    X1        C3                28.0
    X1        C4                22.0
    X2        COST             -20.0
    X2        C1                 5.0
    X2        C2                39.0
    X2        C3                18.0
    X2        C4                16.0
    X3        COST             -27.0
    X3        C1                18.0
    X3        C2                16.0
    X3        C3                15.0
    X3        C4                25.0
    X4        COST             -37.0
    X4        C1                24.0
    X4        C2                 9.0
    X4        C3                39.0
    X4        C4                10.0
    X5        COST             -12.0
    X5        C1                35.0
    X5        C2                19.0
    X5        C3                38.0
    X5        C4                11.0
    X6        COST             -43.0
    X6        C1                 7.0
    X6        C2                32.0
    X6        C3                33.0
    X6        C4                31.0
    X7        COST             -29.0
    X7        C1                21.0
    X7        C2                40.0
    X7        C3                28.0
    X7        C4                14.0
    X8        COST             -10.0
    X8        C1                 7.0
    X8        C2                33.0
    X8        C3                24.0
    X8        C4                39.0
    X9        COST             -28.0
    X9        C1                24.0
    X9        C2                32.0
    X9        C3                28.0
    X9        C4                28.0
    X10       COST             -14.0
    X10       C1                32.0
    X10       C2                36.0
    X10       C3                36.0
    X10       C4                13.0
    X11       COST             -57.0
    X11       C1                11.0
    X11       C2                37.0
    X11       C3                36.0
    X11       C4                22.0
    X12       COST             -48.0
    X12       C1                12.0
    X12       C2                35.0
    X12       C3                34.0
    X12       C4                10.0
    X13       COST             -19.0
    X13       C1                17.0
    X13       C2                33.0
    X13       C3                34.0
    X13       C4                10.0
    X14       COST             -31.0
    X14       C1                37.0
    X14       C2                 8.0
    X14       C3                32.0
    X14       C4                18.0
    X15       COST             -40.0
    X15       C1                25.0
    X15       C2                36.0
    X15       C3                33.0
    X15       C4                40.0
    X16       COST             -13.0
    X16       C1                16.0
    X16       C2                23.0
    X16       C3                29.0
    X16       C4                15.0
    X17       COST             -25.0
    X17       C1                40.0
    X17       C2                15.0
    X17       C3                27.0
    X17       C4                 9.0
    X18       COST             -41.0
    X18       C1                27.0
    X18       C2                 8.0
    X18       C3                37.0
    X18       C4                 9.0
    X19       COST             -38.0
    X19       C1                37.0
    X19       C2                31.0
    X19       C3                12.0
    X19       C4                 6.0
    X20       COST             -33.0
    X20       C1                35.0
    X20       C2                29.0
    X20       C3                21.0
    X20       C4                25.0
    X21       COST             -42.0
    X21       C1                38.0
    X21       C2                34.0
    X21       C3                31.0
    X21       C4                15.0
    X22       COST             -13.0
    X22       C1                11.0
    X22       C2                 6.0
    X22       C3                25.0
    X22       C4                37.0
    X23       COST             -29.0
    X23       C1                11.0
    X23       C2                35.0
    X23       C3                 6.0
    X23       C4                19.0
    X24       COST             -38.0
    X24       C1                27.0
    X24       C2                19.0
    X24       C3                19.0
    X24       C4                21.0
    X25       COST             -30.0
    X25       C1                31.0
    X25       C2                32.0
    X25       C3                 6.0
    X25       C4                 9.0
    X26       COST             -29.0
    X26       C1                27.0
    X26       C2                27.0
    X26       C3                16.0
    X26       C4                10.0
    X27       COST             -59.0
    X27       C1                17.0
    X27       C2                 9.0
    X27       C3                21.0
    X27       C4                12.0
    X28       COST             -19.0
    X28       C1                15.0
    X28       C2                13.0
    X28       C3                37.0
    X28       C4                23.0
    X29       COST             -33.0
    X29       C1                34.0
    X29       C2                12.0
    X29       C3                12.0
    X29       C4                 6.0
    X30       COST             -36.0
    X30       C1                 9.0
    X30       C2                10.0
    X30       C3                21.0
    X30       C4                34.0
    X31       COST             -14.0
    X31       C1                 9.0
    X31       C2                19.0
    X31       C3                 7.0
    X31       C4                23.0
    X32       COST             -25.0
    X32       C1                30.0
    X32       C2                16.0
    X32       C3                 8.0
    X32       C4                28.0
    X33       COST             -13.0
    X33       C1                 9.0
    X33       C2                13.0
    X33       C3                38.0
    X33       C4                23.0
    X34       COST             -51.0
    X34       C1                37.0
    X34       C2                19.0
    X34       C3                15.0
    X34       C4                21.0
    X35       COST             -16.0
    X35       C1                13.0
    X35       C2                14.0
    X35       C3                 7.0
    X35       C4                22.0
    MARKER    'MARKER'                 'INTEND'
RHS
    RHS       C1               388.0
    RHS       C2               398.0
    RHS       C3               425.0
    RHS       C4               338.0
BOUNDS
 UP BND       X1                 1.0
 UP BND       X2                 1.0
 UP BND       X3                 1.0
 UP BND       X4                 1.0
 UP BND       X5                 1.0
 UP BND       X6                 1.0
 UP BND       X7                 1.0
 UP BND       X8                 1.0
 UP BND       X9                 1.0
 UP BND       X10                1.0
 UP BND       X11                1.0
 UP BND       X12                1.0
 UP BND       X13                1.0
 UP BND       X14                1.0
 UP BND       X15                1.0
 UP BND       X16                1.0
 UP BND       X17                1.0
 UP BND       X18                1.0
 UP BND       X19                1.0
 UP BND       X20                1.0
 UP BND       X21                1.0
 UP BND       X22                1.0
 UP BND       X23                1.0
 UP BND       X24                1.0
 UP BND       X25                1.0
 UP BND       X26                1.0
 UP BND       X27                1.0
 UP BND       X28                1.0
 UP BND       X29                1.0
 UP BND       X30                1.0
 UP BND       X31                1.0
 UP BND       X32                1.0
 UP BND       X33                1.0
 UP BND       X34                1.0
 UP BND       X35                1.0
ENDATA
