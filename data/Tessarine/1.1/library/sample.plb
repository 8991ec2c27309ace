*version 16.6 3830610293
@index
symloc 74LS00,7400,74HC00 0 133
symloc 74HCT00:74LS00 133 28
symloc LM358 161 107
symloc R 268 96
symloc C 364 74
symloc CONN4 438 79
symloc REG3 517 75
*package 74LS00
@types 4
g NAND2 A,B,C,D
w A,B
@pinout
t DIP14,SO14
g NAND2
p A 1,4,9,12
p B 2,5,10,13
p Y 3,6,8,11
s VCC 14
s GND 7
*package 74HCT00 ako 74LS00
*package LM358
@types 2
g OPAMP A,B
@pinout
t DIP8,SO8
g OPAMP
p IN+ 3,5
p IN- 2,6
p OUT 1,7
s V+ 8
s V- 4
*package R
@types 1
g RES 
@pinout
t R0805,R0603
g RES
p 1 1
p 2 2
t AXIAL400
g RES
p 1 1
p 2 2
*package C
@types 1
g CAP 
@pinout
t C0805,C0603,RAD200
g CAP
p 1 1
p 2 2
*package CONN4
@types 1
g CONN 
@pinout
t CONN4
g CONN
p 1 1
p 2 2
p 3 3
p 4 4
*package REG3
@types 1
g REG 
@pinout
t TO220
g REG
p IN 1
p GND 2
p OUT 3
