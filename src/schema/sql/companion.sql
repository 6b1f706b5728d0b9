// Tables the system reads or writes but does not own: the sibling package
// (or the tracking and planning installations) normally creates them. A
// standalone installation creates them from here, with only the columns the
// system uses. Their extra indexes come from the verification script.

// Users, shared with the sibling package.
CREATE TABLE USUARIOS (
    U_COD CHAR(10) NOT NULL,
    U_NOM VARCHAR(40),
    U_SEN CHAR(10),
    U_LIB CHAR(1),
    U_SI10 VARCHAR(160),
    U_GRU CHAR(1),
    PRIMARY KEY (U_COD)
);

// Vehicles; C_COD alone identifies a vehicle.
CREATE TABLE MANCARRO (
    C_EMP CHAR(3),
    C_COD CHAR(8) NOT NULL,
    C_PLA CHAR(8),
    C_CON CHAR(1),
    C_LOT NUMBER(3,0),
    C_CMA CHAR(3),
    C_CNU VARCHAR(20),
    C_CFO CHAR(6),
    C_AMA CHAR(3),
    C_AFO CHAR(6),
    C_MFE CHAR(3),
    C_MTR CHAR(3),
    C_BIL NUMBER(8,0),
    C_BIL2 NUMBER(8,0),
    C_GPS NUMBER(8,0),
    C_TFO NUMBER(2,0),
    C_TFO2 NUMBER(2,0),
    C_COR VARCHAR(20),
    PRIMARY KEY (C_COD)
);

// Vehicle bodies, filled by position: company, code, make, model, seats, area.
CREATE TABLE MANCARCE (
    A_EMP CHAR(3),
    A_CO CHAR(3) NOT NULL,
    A_MA VARCHAR(20),
    A_MO VARCHAR(20),
    A_LOT NUMBER(3,0),
    A_ARE NUMBER(9,1),
    PRIMARY KEY (A_CO)
);

// Employees.
CREATE TABLE FOLFUNCI (
    FP_EMP CHAR(3) NOT NULL,
    FP_COD CHAR(6) NOT NULL,
    FP_NOM VARCHAR(40),
    FP_CON CHAR(2),
    FP_CCU CHAR(7),
    FP_CBO CHAR(6),
    FP_FUN CHAR(3),
    FP_DET CHAR(6),
    FP_CARTAO CHAR(16),
    FP_PIS CHAR(11),
    PRIMARY KEY (FP_EMP, FP_COD)
);

// GPS stops, filled by position; P_CAT receives the stop type as P_TIP does.
CREATE TABLE M2MPONTO (
    P_COD NUMBER(5,0) NOT NULL,
    P_CAT NUMBER(5,0),
    P_DES VARCHAR(30),
    P_TIP NUMBER(5,0),
    PRIMARY KEY (P_COD)
);

CREATE TABLE M2MTIPO (
    T_COD NUMBER(5,0) NOT NULL,
    T_DES VARCHAR(30),
    PRIMARY KEY (T_COD)
);

// Explanations shown for database integrity errors.
CREATE TABLE MENINTEG (
    I_COD VARCHAR(100),
    I_DES VARCHAR(250)
);

// Crew exchanges of a cash guide; 27 columns written by position. Columns
// 19 to 27 carry no meaning here and are named after their position.
CREATE TABLE RECTROCA (
    T_EMP CHAR(3),
    T_NUM NUMBER(8,0),
    T_DAT DATE,
    T_TUR NUMBER(2,0),
    T_DAA DATE,
    T_TUA NUMBER(2,0),
    T_LIN CHAR(7),
    T_CAR CHAR(8),
    T_ROI NUMBER(6,0),
    T_ROF NUMBER(6,0),
    T_PAS NUMBER(6,0),
    T_VIA NUMBER(3,0),
    T_MOT CHAR(6),
    T_COB CHAR(6),
    T_HIN CHAR(5),
    T_HFI CHAR(5),
    T_CHO CHAR(5),
    T_KMS NUMBER(12,4),
    T_C19 NUMBER(12,2),
    T_C20 NUMBER(12,2),
    T_C21 CHAR(5),
    T_C22 CHAR(5),
    T_C23 NUMBER(12,2),
    T_C24 NUMBER(12,2),
    T_C25 NUMBER(12,2),
    T_C26 NUMBER(12,2),
    T_C27 NUMBER(12,2)
);

// Cash guides.
CREATE TABLE RECGUIAS (
    G_EMP CHAR(3),
    G_SIT CHAR(1),
    G_DAT DATE,
    G_TUR NUMBER(2,0),
    G_NUM NUMBER(8,0),
    G_LIN CHAR(3),
    G_CAR CHAR(8)
);

// Fare sections of the cash collection.
CREATE TABLE RECSECAO (
    S_COD NUMBER(5,0),
    S_DES VARCHAR(30),
    S_GRAT CHAR(1)
);

// Revenue of a cash guide by fare section.
CREATE TABLE RECRECEI (
    R_EMP CHAR(3),
    R_NUM NUMBER(8,0),
    R_DAF DATE,
    R_SEC NUMBER(5,0),
    R_QTD NUMBER(6,0),
    R_VLR NUMBER(12,2),
    R_DAA DATE,
    R_CAR CHAR(8),
    R_TUA NUMBER(2,0)
);

// Guide totals per day and line.
CREATE TABLE CONTROLE (
    C_EMP CHAR(3),
    C_DAT DATE,
    C_LIN CHAR(3),
    C_SEQ NUMBER(8,0),
    C_VAL NUMBER(12,2)
);

// Trips of a Tecmic tracking installation.
CREATE TABLE TRATECMIC (
    TE_EMP CHAR(3),
    TE_DA1 TIMESTAMP,
    TE_DA2 TIMESTAMP,
    TE_SEN CHAR(1),
    TE_LIN CHAR(5),
    TE_SER CHAR(5),
    TE_CAR CHAR(8),
    TE_COD CHAR(6),
    TE_PAS NUMBER(5,0)
);

// Planned trips per line and day, counted from the departure schedule.
CREATE TABLE TRAVIAGEMPREV (
    VP_EMP CHAR(3),
    VP_DAT DATE,
    VP_LIN CHAR(5),
    VP_VII NUMBER(5,0),
    VP_VIV NUMBER(5,0)
);
