-- The log sheet shown in the log viewer, staged for its printing and export:
-- one row per sheet row, in sheet order. The columns declare no type, so that
-- a Null, the single space " ", a text and a number each keep their kind.
CREATE TABLE IF NOT EXISTS LogData (
  "Date",
  "Time",
  Item1,
  Item2,
  Item3,
  Item4,
  Item5,
  Item6,
  Item7,
  remarks
);
