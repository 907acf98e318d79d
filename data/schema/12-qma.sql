-- The QMA analyzers: one row per group, for every variant ('*'): an analyzer's
-- registers and windows do not depend on its variant. Their logged quantities
-- follow the group (halogen; pH and temperature from QMA27; mV on QMA28); the
-- columns say which of the table's quantities each logs.
INSERT OR IGNORE INTO ApplicationConfig
    (DeviceType, DeviceModel, pH, EC, mV, TDS, temp, MinAlarm, MaxAlarm, Relay1SetPoint, Relay2SetPoint) VALUES
    ('QMA26', '*',   0,  0,  0,  0,  0, -1, -1, -1,  0),
    ('QMA27', '*',  -1,  0,  0,  0, -1,  0,  0, -1, -1),
    ('QMA28', '*',  -1,  0, -1,  0, -1,  0,  0, -1, -1),
    ('QMA29', '*',  -1,  0,  0,  0, -1,  0,  0, -1, -1);
