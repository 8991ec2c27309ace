.ALIASES
* Single-stage common-emitter amplifier
R_R1    R1(1=IN 2=BASE )
R_R2    R2(1=VCC 2=COLLECTOR )
R_R3    R3(1=EMITTER 2=0 )
Q_Q1    Q1(B=BASE C=COLLECTOR E=EMITTER )
C_C1    C1(1=COLLECTOR 2=OUT )
_    _(IN=IN)
_    _(OUT=OUT)
.ENDALIASES
