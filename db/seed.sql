-- Rows the system expects to find in a new database. INSERT IGNORE keeps whatever an operator already changed,
-- so a second load after an interrupted first one neither fails nor duplicates anything. The SCHEMA_VERSION row
-- goes in last: its presence tells run.sh that schema and seed are both complete.

SET NAMES utf8mb4;

-- 1 presses per enrollment, 2 most terminal connections, 3 1:N level (x10 = engine threshold), 4 1:1 level,
-- 5 start the service on its own, 6 duplicate-finger check, 7 purge after days, 8 refresh minutes,
-- 9 console password hash: empty until run.sh (or the password window) stores one, and an empty value never
-- matches a login.
INSERT IGNORE INTO SYSSETTING (SYS_ID, SYS_VALUE) VALUES
  (1, '3'),
  (2, '5'),
  (3, '6'),
  (4, '2'),
  (5, '0'),
  (6, '0'),
  (7, '30'),
  (8, '60'),
  (9, '');

-- A day with 00:00 to 00:00 allows no working time; zone 1 covers every minute of every day.
INSERT IGNORE INTO TZ (TZ_ID, TZ_NAME,
    TZ_SUN_IN, TZ_SUN_OUT, TZ_MON_IN, TZ_MON_OUT, TZ_TUE_IN, TZ_TUE_OUT, TZ_WED_IN, TZ_WED_OUT,
    TZ_THU_IN, TZ_THU_OUT, TZ_FRI_IN, TZ_FRI_OUT, TZ_SAT_IN, TZ_SAT_OUT) VALUES
  (1, 'All Day',
    '00:00:00', '23:59:59', '00:00:00', '23:59:59', '00:00:00', '23:59:59', '00:00:00', '23:59:59',
    '00:00:00', '23:59:59', '00:00:00', '23:59:59', '00:00:00', '23:59:59'),
  (2, 'Office Hours',
    '00:00:00', '00:00:00', '08:00:00', '18:00:00', '08:00:00', '18:00:00', '08:00:00', '18:00:00',
    '08:00:00', '18:00:00', '08:00:00', '18:00:00', '00:00:00', '00:00:00'),
  (3, 'Morning Shift',
    '00:00:00', '00:00:00', '06:00:00', '14:00:00', '06:00:00', '14:00:00', '06:00:00', '14:00:00',
    '06:00:00', '14:00:00', '06:00:00', '14:00:00', '06:00:00', '14:00:00'),
  (4, 'Afternoon Shift',
    '00:00:00', '00:00:00', '14:00:00', '22:00:00', '14:00:00', '22:00:00', '14:00:00', '22:00:00',
    '14:00:00', '22:00:00', '14:00:00', '22:00:00', '14:00:00', '22:00:00'),
  (5, 'Weekend Day',
    '08:00:00', '18:00:00', '00:00:00', '00:00:00', '00:00:00', '00:00:00', '00:00:00', '00:00:00',
    '00:00:00', '00:00:00', '00:00:00', '00:00:00', '08:00:00', '18:00:00');

-- The default group every new user starts in (USER.TZG_ID defaults to 1).
INSERT IGNORE INTO TZG (TZG_ID, TZG_NAME, TZ_ID_1, TZ_ID_2, TZ_ID_3, TZ_ID_4, TZ_ID_5) VALUES
  (1, 'Default', 1, 0, 0, 0, 0);

INSERT IGNORE INTO SCHEMA_VERSION (VERSION) VALUES (1);
