-- Quantities that the basic pH models log (table ApplicationConfig of the
-- base schema; Yes is -1, No is 0), one row per type code and model variant.
-- Basic pH controllers: pH, mV, temperature, both alarms and relay 1 always;
-- relay 2 where the variant has it.
INSERT OR IGNORE INTO ApplicationConfig
    (DeviceType, DeviceModel, pH, EC, mV, TDS, temp, MinAlarm, MaxAlarm, Relay1SetPoint, Relay2SetPoint) VALUES
    ('ZI640', '112', -1, 0, -1, 0, -1, -1, -1, -1, 0),
    ('ZI640', '122', -1, 0, -1, 0, -1, -1, -1, -1, 0),
    ('ZI640', '212', -1, 0, -1, 0, -1, -1, -1, -1, -1),
    ('ZI640', '222', -1, 0, -1, 0, -1, -1, -1, -1, -1),
    ('ZO642', '113', -1, 0, -1, 0, -1, -1, -1, -1, 0),
    ('ZO642', '115', -1, 0, -1, 0, -1, -1, -1, -1, 0),
    ('ZO642', '123', -1, 0, -1, 0, -1, -1, -1, -1, 0),
    ('ZO642', '213', -1, 0, -1, 0, -1, -1, -1, -1, -1),
    ('ZO642', '223', -1, 0, -1, 0, -1, -1, -1, -1, -1),
    ('ZO642', '225', -1, 0, -1, 0, -1, -1, -1, -1, -1),
    ('ZO642', '322', -1, 0, -1, 0, -1, -1, -1, -1, 0),
    ('ZO642', '323', -1, 0, -1, 0, -1, -1, -1, -1, 0),
    ('ZO642', '422', -1, 0, -1, 0, -1, -1, -1, -1, -1),
    ('ZO642', '423', -1, 0, -1, 0, -1, -1, -1, -1, -1),
    ('ZO642', '523', -1, 0, -1, 0, -1, -1, -1, -1, 0),
    ('UKV51', '222', -1, 0, -1, 0, -1, -1, -1, -1, -1),
    ('UKV51', '523', -1, 0, -1, 0, -1, -1, -1, -1, 0);
