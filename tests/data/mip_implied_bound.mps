* Hand-made MIP whose only row moves the bounds of its continuous column
* onto its free integer column:
*   min X   s.t.  R1: 2 X - Z = 1,   X integer and free,  0 <= Z <= 10.
* Z = 2 X - 1 within [0, 10] leaves X in [0.5, 5.5], that is X in 1..5 as
* an integer: the optimum is X = 1, Z = 1, value 1 (the relaxation's 0.5
* puts X at half an integer).
NAME          IMPLIED
ROWS
 N  COST
 E  R1
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    X         COST               1.0   R1                 2.0
    MARKER    'MARKER'                 'INTEND'
    Z         R1                -1.0
RHS
    RHS       R1                 1.0
BOUNDS
 FR BND       X
 UP BND       Z                 10.0
ENDATA
