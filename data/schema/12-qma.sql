-- The QMA analyzers: one row per group and variant. Their logged quantities
-- follow the group (halogen; pH and temperature from QMA27; mV on QMA28); the
-- columns say which of the table's quantities each logs.
INSERT OR IGNORE INTO ApplicationConfig
    (DeviceType, DeviceModel, pH, EC, mV, TDS, temp, MinAlarm, MaxAlarm, Relay1SetPoint, Relay2SetPoint) VALUES
    ('QMA26', '01',  0,  0,  0,  0,  0, -1, -1, -1,  0),
    ('QMA27', '01', -1,  0,  0,  0, -1,  0,  0, -1, -1),
    ('QMA28', '01', -1,  0, -1,  0, -1,  0,  0, -1, -1),
    ('QMA29', '01', -1,  0,  0,  0, -1,  0,  0, -1, -1);
