-- The KV 880 multi-mode conductivity controllers (DO880) and their model
-- variants: the logged quantities of each (conductivity or TDS by the work
-- mode, temperature, the maximum alarm and relay 1 setpoint; the minimum alarm
-- and relay 2 setpoint where the variant has a second setpoint). The
-- measuring-only 910, 912 and 914 log the reading and the temperature.
INSERT OR IGNORE INTO ApplicationConfig
    (DeviceType, DeviceModel, pH, EC, mV, TDS, temp, MinAlarm, MaxAlarm, Relay1SetPoint, Relay2SetPoint) VALUES
    ('DO880', '122', 0, -1, 0, -1, -1,  0, -1, -1,  0),
    ('DO880', '124', 0, -1, 0, -1, -1,  0, -1, -1,  0),
    ('DO880', '222', 0, -1, 0, -1, -1, -1, -1, -1, -1),
    ('DO880', '224', 0, -1, 0, -1, -1, -1, -1, -1, -1),
    ('DO880', '822', 0, -1, 0, -1, -1,  0, -1, -1,  0),
    ('DO880', '824', 0, -1, 0, -1, -1,  0, -1, -1,  0),
    ('DO880', '922', 0, -1, 0, -1, -1, -1, -1, -1, -1),
    ('DO880', '924', 0, -1, 0, -1, -1, -1, -1, -1, -1),
    ('DO880', '910', 0, -1, 0, -1, -1,  0,  0,  0,  0),
    ('DO880', '912', 0, -1, 0, -1, -1,  0,  0,  0,  0),
    ('DO880', '914', 0, -1, 0, -1, -1,  0,  0,  0,  0);
