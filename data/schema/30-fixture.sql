-- The fixture family (tests/families/fixture, the smallest family a new one
-- starts from) and its two models, every variant: the logged quantities of
-- each (pH, mV, temperature; no alarms or setpoints).
INSERT OR IGNORE INTO ApplicationConfig
    (DeviceType, DeviceModel, pH, EC, mV, TDS, temp, MinAlarm, MaxAlarm, Relay1SetPoint, Relay2SetPoint) VALUES
    ('TF100', '*', -1,  0, -1,  0, -1,  0,  0,  0,  0),
    ('TF200', '*', -1,  0, -1,  0, -1,  0,  0,  0,  0);
