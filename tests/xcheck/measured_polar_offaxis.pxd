Praxis polar data
xcheck
measured_polar
1 frequencies
****Measured Data****
frequency magnitude
1000 1
3
-
-
-
-
-
-
-
-
-
-
-
-
-
-
-
-
-
-
-
-
-
-
-
-
-
-
-
-
-
-
-
-
4
-
-
-
0
30
60
90
1.000000
0.707946
0.354813
0.100000
