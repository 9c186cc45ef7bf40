* Hand-made set packing for the cut audit: 15 binaries, the edges of a
* 5-cycle (X01-X05), a 7-cycle (X06-X12) and a triangle (X13-X15) as rows
* <= 1, three cross triples T1-T3 <= 1 and one knapsack row K1 <= 11; weights
* maximised as the costs minimised. 32768 points in the box, 557 feasible;
* optimum -27.
NAME          AUDPACK
ROWS
 N  COST
 L  E01
 L  E02
 L  E03
 L  E04
 L  E05
 L  E06
 L  E07
 L  E08
 L  E09
 L  E10
 L  E11
 L  E12
 L  E13
 L  E14
 L  E15
 L  T1
 L  T2
 L  T3
 L  K1
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    X01       COST              -5.0   E01                1.0
    X01       E05                1.0   T1                 1.0
    X02       COST              -4.0   E01                1.0
    X02       E02                1.0   K1                 3.0
    X03       COST              -6.0   E02                1.0
    X03       E03                1.0   T2                 1.0
    X04       COST              -5.0   E03                1.0
    X04       E04                1.0   K1                 4.0
    X05       COST              -4.0   E04                1.0
    X05       E05                1.0   T3                 1.0
    X06       COST              -3.0   E06                1.0
    X06       E12                1.0   T1                 1.0
    X07       COST              -4.0   E06                1.0
    X07       E07                1.0   K1                 2.0
    X08       COST              -5.0   E07                1.0
    X08       E08                1.0   K1                 5.0
    X09       COST              -3.0   E08                1.0
    X09       E09                1.0   T2                 1.0
    X10       COST              -4.0   E09                1.0
    X10       E10                1.0   K1                 3.0
    X11       COST              -5.0   E10                1.0
    X11       E11                1.0   T3                 1.0
    X12       COST              -3.0   E11                1.0
    X12       E12                1.0   K1                 4.0
    X13       COST              -6.0   E13                1.0
    X13       E15                1.0   T1                 1.0
    X14       COST              -5.0   E13                1.0
    X14       E14                1.0   T3                 1.0
    X14       K1                 2.0
    X15       COST              -4.0   E14                1.0
    X15       E15                1.0   T2                 1.0
    MARKER    'MARKER'                 'INTEND'
RHS
    RHS       E01                1.0
    RHS       E02                1.0
    RHS       E03                1.0
    RHS       E04                1.0
    RHS       E05                1.0
    RHS       E06                1.0
    RHS       E07                1.0
    RHS       E08                1.0
    RHS       E09                1.0
    RHS       E10                1.0
    RHS       E11                1.0
    RHS       E12                1.0
    RHS       E13                1.0
    RHS       E14                1.0
    RHS       E15                1.0
    RHS       T1                 1.0
    RHS       T2                 1.0
    RHS       T3                 1.0
    RHS       K1                11.0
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
