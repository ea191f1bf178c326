-- reference data update for build 158
UPDATE NSI SET Build = 158;
