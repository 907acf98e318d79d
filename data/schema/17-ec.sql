-- The conductivity and TDS controllers' variants the program serves beyond the
-- base table: the KV 53 and KV 54 "212" set-ups (also under the KV 810 and
-- KV 820 codes) and the "224"/"225" variants of the KV 53 and KV 54, logged as
-- their "222"/"223" counterparts.
INSERT OR IGNORE INTO ApplicationConfig
    (DeviceType, DeviceModel, pH, EC, mV, TDS, temp, MinAlarm, MaxAlarm, Relay1SetPoint, Relay2SetPoint) VALUES
    ('ZI810', '212',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('DA820', '212',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('UE53_', '212',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('UE54_', '212',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('UE53_', '224',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('UE53_', '225',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('UE54_', '224',  0, -1,  0, -1, -1, -1, -1, -1, -1),
    ('UE54_', '225',  0, -1,  0, -1, -1, -1, -1, -1, -1);
