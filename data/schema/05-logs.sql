-- Which quantities each model logs, by type code and model variant; read by
-- the graph and log-viewer code. Yes is -1, No is 0. Families add their rows
-- in their own schema files.
CREATE TABLE IF NOT EXISTS ApplicationConfig (
    DeviceType TEXT NOT NULL,
    DeviceModel TEXT NOT NULL,
    pH INTEGER NOT NULL DEFAULT 0,
    EC INTEGER NOT NULL DEFAULT 0,
    mV INTEGER NOT NULL DEFAULT 0,
    TDS INTEGER NOT NULL DEFAULT 0,
    temp INTEGER NOT NULL DEFAULT 0,
    MinAlarm INTEGER NOT NULL DEFAULT 0,
    MaxAlarm INTEGER NOT NULL DEFAULT 0,
    Relay1SetPoint INTEGER NOT NULL DEFAULT 0,
    Relay2SetPoint INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (DeviceType, DeviceModel)
);

-- Basic pH controllers: pH, mV, temperature, both alarms and relay 1 always;
-- relay 2 where the variant has it.
INSERT OR IGNORE INTO ApplicationConfig VALUES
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
