-- The KV 676 controllers with exchangeable probes and their two variants. The
-- family keeps no sample log; the rows let the identification take the models.
INSERT OR IGNORE INTO ApplicationConfig
    (DeviceType, DeviceModel, pH, EC, mV, TDS, temp, MinAlarm, MaxAlarm, Relay1SetPoint, Relay2SetPoint) VALUES
    ('KV676', '0540', -1,  0, -1,  0, -1,  0,  0,  0,  0),
    ('KV676', '0320', -1,  0, -1,  0, -1,  0,  0,  0,  0);
