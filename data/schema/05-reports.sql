-- Report tables of Network.mdb: the lines of the report being printed, its
-- header row, and the report captions of the current language.

-- One row per stored report line; the program addresses the fields by position:
-- 0 the line number, 1 the line text.
CREATE TABLE IF NOT EXISTS Settings (
  LineNo INTEGER,
  Line   TEXT
);

-- One row: the report captions of the current language, written at start-up.
CREATE TABLE IF NOT EXISTS ItemStrings (
  Company    TEXT,
  Instrument TEXT,
  device     TEXT,
  type       TEXT,
  model      TEXT,
  "Date"     TEXT,
  "Time"     TEXT,
  MaxAlarm   TEXT,
  MinAlarm   TEXT,
  R1SetPoint TEXT,
  R2SetPoint TEXT,
  remarks    TEXT,
  Settings   TEXT,
  "No"       TEXT,
  events     TEXT,
  Alarms     TEXT,
  Alarm1     TEXT,
  Alarm2     TEXT,
  ClConcent  TEXT,
  HighAlarm  TEXT,
  LowAlarm   TEXT,
  Setpoint   TEXT,
  ChlorSetP  TEXT,
  pHSetP     TEXT,
  Errors     TEXT,
  temp       TEXT,
  BrConcent  TEXT,
  IConcent   TEXT,
  BrSetP     TEXT,
  ISetP      TEXT
);

-- One row: the header of the report being printed.
CREATE TABLE IF NOT EXISTS ReportData (
  DeviceNo    INTEGER,
  DeviceType  TEXT,
  DeviceModel TEXT,
  NrOfDevice  INTEGER,
  Settings    TEXT,
  Events      TEXT,
  Alarms      TEXT,
  -- The heading of the logged reading where a log report names it so
  -- ({ReportData.Reading}): a KV 880's conductivity, concentration or TDS.
  Reading     TEXT
);

-- The settings editors edit the first ReportData row in place, so a new database
-- starts with one.
INSERT INTO ReportData (DeviceNo, DeviceType, DeviceModel)
  SELECT 0, '', '' WHERE NOT EXISTS (SELECT 1 FROM ReportData);
