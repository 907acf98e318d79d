-- The samples of the instrument-log lot or analyzer log range last opened, one
-- row per sample in sample order. Readers take the columns by position: 0 Date,
-- 1 Time, 2 pH, 3 mV, 4 temp, 6 Chlorine. The KV 671 and KV 880 downloads write
-- the first five as texts ("yyyy/mm/dd", "hh:mm", "#0.00", whole mV, "##0.0",
-- " - " for a value the instrument did not have); the analyzers also write the
-- halogen concentration, alarms and errors.
CREATE TABLE IF NOT EXISTS MeasLogData (
  "Date"   TEXT,
  "Time"   TEXT,
  pH       TEXT,
  mV       TEXT,
  temp     TEXT,
  Alarms   TEXT,
  Chlorine TEXT,
  Errors   TEXT
);
