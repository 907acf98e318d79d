-- Schema of Network.mdb. Every statement must be safe to run again on an
-- existing database (CREATE TABLE IF NOT EXISTS, INSERT OR IGNORE): the build and
-- the program apply it to bring an older file up to date without touching its rows.
-- Tables of later subsystems live in data/schema/*.sql, applied after this file.

-- The stored devices of every location: one row per device, tied to its location
-- by the location's name. Yes/no columns hold -1 (yes) or 0 (no). Rows come back
-- in the order they were appended (rowid order; ids are never reused).
CREATE TABLE IF NOT EXISTS Network (
    id                 INTEGER PRIMARY KEY AUTOINCREMENT,
    Location           TEXT    NOT NULL DEFAULT '',
    configured         INTEGER NOT NULL DEFAULT 0,
    InstrumentID       INTEGER NOT NULL DEFAULT 0,
    DeviceType         TEXT    NOT NULL DEFAULT '0',
    devsubtype         TEXT    NOT NULL DEFAULT '',
    DeviceModel        TEXT    NOT NULL DEFAULT '0',
    MaxAttemptDevice   INTEGER NOT NULL DEFAULT 3,
    enabled            INTEGER NOT NULL DEFAULT 0,
    MaxTimeDevAccess   INTEGER NOT NULL DEFAULT 2000,
    MaxCmdSent         INTEGER NOT NULL DEFAULT 7,
    DisplaySettingTime INTEGER NOT NULL DEFAULT 10,
    ParamReq1          INTEGER NOT NULL DEFAULT -1,
    ParamReq2          INTEGER NOT NULL DEFAULT -1,
    ParamReq3          INTEGER NOT NULL DEFAULT -1,
    ParamReq4          INTEGER NOT NULL DEFAULT 0,
    ParamReq5          INTEGER NOT NULL DEFAULT 0,
    ParamReq6          INTEGER NOT NULL DEFAULT 0,
    ParamReq7          INTEGER NOT NULL DEFAULT 0,
    ParamReq8          INTEGER NOT NULL DEFAULT 0,
    address            INTEGER NOT NULL DEFAULT 100,
    InstrSettingTime   INTEGER NOT NULL DEFAULT 10,
    DateShow           INTEGER NOT NULL DEFAULT -1,
    TimeShow           INTEGER NOT NULL DEFAULT -1,
    ReqInstrSetting    INTEGER NOT NULL DEFAULT -1,
    ParamReqShow1      INTEGER NOT NULL DEFAULT -1,
    ParamReqShow2      INTEGER NOT NULL DEFAULT -1,
    ParamReqShow3      INTEGER NOT NULL DEFAULT -1,
    ParamReqShow4      INTEGER NOT NULL DEFAULT -1,
    ParamReqShow5      INTEGER NOT NULL DEFAULT -1,
    ParamReqShow6      INTEGER NOT NULL DEFAULT -1,
    ParamReqShow7      INTEGER NOT NULL DEFAULT -1,
    ParamReqShow8      INTEGER NOT NULL DEFAULT -1,
    MaxAlarmShow       INTEGER NOT NULL DEFAULT -1,
    MinAlarmShow       INTEGER NOT NULL DEFAULT -1,
    R1SetPointShow     INTEGER NOT NULL DEFAULT -1,
    R2SetPointShow     INTEGER NOT NULL DEFAULT -1,
    RemarksShow        INTEGER NOT NULL DEFAULT -1,
    LogTime            INTEGER NOT NULL DEFAULT 10,
    PrintInstrSetting  INTEGER NOT NULL DEFAULT 0,
    MaxSamples         INTEGER NOT NULL DEFAULT 2000,
    IsConnected        INTEGER NOT NULL DEFAULT 0,
    Password           INTEGER NOT NULL DEFAULT 0,
    LogRequest         INTEGER NOT NULL DEFAULT 0,
    EnableKeypad       INTEGER NOT NULL DEFAULT 0,
    SpecialKeypad      INTEGER NOT NULL DEFAULT 0,
    PromptForFile      INTEGER NOT NULL DEFAULT 0,
    NeedSetRefresh     INTEGER NOT NULL DEFAULT 0,
    NeedmVOnLCD        INTEGER NOT NULL DEFAULT 0,
    NeedmVOnLog        INTEGER NOT NULL DEFAULT 0,
    HoldPwd            INTEGER NOT NULL DEFAULT 1,
    Commtype           INTEGER NOT NULL DEFAULT 2,
    tempUnit           INTEGER NOT NULL DEFAULT 0
);

-- The sites. The first row is reserved: never deleted, never shown in the tree.
CREATE TABLE IF NOT EXISTS Location (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    LocNo       INTEGER NOT NULL DEFAULT 0,
    Name        TEXT    NOT NULL DEFAULT '',
    Description TEXT    NOT NULL DEFAULT '',
    Phone       TEXT    NOT NULL DEFAULT '',
    masterno    INTEGER NOT NULL DEFAULT 100,
    address     TEXT    NOT NULL DEFAULT ''
);
INSERT OR IGNORE INTO Location (id, LocNo, Name, Description, Phone, masterno, address)
    VALUES (1, 0, 'Local', 'Instruments on this computer''s own line', '', 100, '');

-- Program-wide communication settings: only the first row is used.
CREATE TABLE IF NOT EXISTS NetConfig (
    id          INTEGER PRIMARY KEY,
    com         INTEGER NOT NULL DEFAULT 1,
    baudrate    INTEGER NOT NULL DEFAULT 9600,
    rsinterface INTEGER NOT NULL DEFAULT 0,
    CelvoxPwd   TEXT             DEFAULT '',
    EnablePwd   INTEGER NOT NULL DEFAULT 0,
    AutoRetry   INTEGER NOT NULL DEFAULT 0,
    WorkOnline  INTEGER NOT NULL DEFAULT -1,
    AskFileName INTEGER NOT NULL DEFAULT 0,
    tempUnit    INTEGER NOT NULL DEFAULT 0
);
INSERT OR IGNORE INTO NetConfig (id, com, baudrate, rsinterface, CelvoxPwd, EnablePwd, AutoRetry, WorkOnline, AskFileName, tempUnit)
    VALUES (1, 1, 9600, 0, '', 0, 0, -1, 0, 0);

-- The model codes and variants the program knows, with the quantities each logs.
-- Each instrument family completes the rows of its own models.
CREATE TABLE IF NOT EXISTS ApplicationConfig (
    DeviceType     TEXT    NOT NULL,
    DeviceModel    TEXT    NOT NULL,
    pH             INTEGER NOT NULL DEFAULT 0,
    EC             INTEGER NOT NULL DEFAULT 0,
    mV             INTEGER NOT NULL DEFAULT 0,
    TDS            INTEGER NOT NULL DEFAULT 0,
    temp           INTEGER NOT NULL DEFAULT 0,
    MinAlarm       INTEGER NOT NULL DEFAULT 0,
    MaxAlarm       INTEGER NOT NULL DEFAULT 0,
    Relay1SetPoint INTEGER NOT NULL DEFAULT 0,
    Relay2SetPoint INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (DeviceType, DeviceModel)
);
INSERT OR IGNORE INTO ApplicationConfig
    (DeviceType, DeviceModel, pH, EC, mV, TDS, temp, MinAlarm, MaxAlarm, Relay1SetPoint, Relay2SetPoint) VALUES
    ('ZI640', '523', -1,  0, -1,  0, -1, -1, -1, -1, -1),
    ('DI671', '910', -1,  0, -1,  0, -1, -1, -1, -1, -1),
    ('ZI810', '222',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('ZI810', '223',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('ZI810', '224',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('ZI810', '225',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('DA820', '222',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('DA820', '223',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('DA820', '224',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('DA820', '225',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('VI815', '222',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('VI815', '223',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('VI815', '224',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('VI815', '225',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('UE53_', '222',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('UE53_', '223',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('UE54_', '222',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('UE54_', '223',  0, -1,  0, -1, -1, -1, -1, -1, -1);
