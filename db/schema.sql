-- Tables of the identification system. Safe to run more than once (every table is created only when missing);
-- run.sh loads it, then seed.sql, into a database that has no SCHEMA_VERSION row yet.
--
-- Conventions the statements of the system rely on:
--  * The server needs lower_case_table_names=1: statements spell every table in upper and in lower case.
--  * User numbers are INT(5) UNSIGNED ZEROFILL: the bare number 12, the bare 00012, '00012' and '12' all find the
--    same row, which a character column would not do for a number typed by hand without its zeros.
--  * A reference column holding 0 means "none", so those columns default to 0 and reject NULL.
--  * Flags are 'Y' / 'N'.
--  * No foreign keys: renumbering a user moves its templates and log rows in separate statements, and deleting
--    a user deletes its templates afterwards; constraints between the tables would reject those steps.

SET NAMES utf8mb4;

CREATE TABLE IF NOT EXISTS SCHEMA_VERSION (
  VERSION    INT UNSIGNED NOT NULL,
  APPLIED_AT DATETIME     NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (VERSION)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS USER (
  ID         INT UNSIGNED             NOT NULL AUTO_INCREMENT,
  USER_ID    INT(5) UNSIGNED ZEROFILL NOT NULL,
  USER_NAME  VARCHAR(50)              NULL DEFAULT '',
  FULL_NAME  VARCHAR(100)             NULL DEFAULT '',
  USER_EMPNO VARCHAR(30)              NULL DEFAULT '',
  DEP_ID     INT                      NOT NULL DEFAULT 0,
  SEC_ID     INT                      NOT NULL DEFAULT 0,
  ZN_ID      INT                      NOT NULL DEFAULT 0,
  -- Group 1 is the seeded whole-day group: a user enrolled remotely (which never names a group) can get in at
  -- once, and an operator narrows access by moving the user to another group. 0 would lock such users out.
  TZG_ID     INT                      NOT NULL DEFAULT 1,
  -- Remote enrollment does not write the flag and expects the new user to be identified right away.
  USER_VALID CHAR(1)                  NOT NULL DEFAULT 'Y',
  REG_DATE   DATETIME                 NULL,
  USER_PHOTO VARCHAR(1024)            NULL DEFAULT '',
  USER_ITPL  INT                      NOT NULL DEFAULT 0,
  PRIMARY KEY (ID),
  UNIQUE KEY UQ_USER_USER_ID (USER_ID),
  -- With the user number, the member counts per department and zone are read from these keys alone.
  KEY IX_USER_DEP_ID (DEP_ID, USER_ID),
  KEY IX_USER_ZN_ID (ZN_ID, USER_ID),
  KEY IX_USER_TZG_ID (TZG_ID),
  -- Five digits at most: a larger number has no padded text and no terminal could enter it.
  CONSTRAINT CK_USER_ID_DIGITS CHECK (USER_ID <= 99999)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS TEMPLATE (
  TPL_ID    INT UNSIGNED             NOT NULL AUTO_INCREMENT,
  USER_ID   INT(5) UNSIGNED ZEROFILL NOT NULL,
  TPL_INDEX TINYINT UNSIGNED         NOT NULL,
  TPL_DATA  LONGTEXT                 NULL,
  DATE      DATETIME                 NULL,
  TPL_VALID CHAR(1)                  NULL DEFAULT 'Y',
  PRIMARY KEY (TPL_ID),
  -- One template per finger slot; also serves every lookup by user.
  UNIQUE KEY UQ_TEMPLATE_USER_SLOT (USER_ID, TPL_INDEX),
  -- The cache refresh picks up templates newer than the server's watermark.
  KEY IX_TEMPLATE_DATE (DATE),
  CONSTRAINT CK_TEMPLATE_SLOT CHECK (TPL_INDEX <= 9)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS DEPARTMENT (
  DEP_ID   INT          NOT NULL AUTO_INCREMENT,
  DEP_NAME VARCHAR(100) NOT NULL,
  ZN_ID    INT          NOT NULL DEFAULT 0,
  DATE     DATETIME     NULL,
  PRIMARY KEY (DEP_ID),
  KEY IX_DEPARTMENT_NAME (DEP_NAME),
  KEY IX_DEPARTMENT_ZN_ID (ZN_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS SECTION (
  SEC_ID   INT          NOT NULL AUTO_INCREMENT,
  SEC_NAME VARCHAR(100) NOT NULL,
  DATE     DATETIME     NULL,
  PRIMARY KEY (SEC_ID),
  KEY IX_SECTION_NAME (SEC_NAME)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS ZONE (
  ZN_ID     INT          NOT NULL AUTO_INCREMENT,
  ZN_NAME   VARCHAR(100) NOT NULL,
  ZN_REMARK VARCHAR(100) NULL DEFAULT '',
  DATE      DATETIME     NULL,
  PRIMARY KEY (ZN_ID),
  KEY IX_ZONE_NAME (ZN_NAME)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS SERVER (
  SVR_ID     INT          NOT NULL AUTO_INCREMENT,
  SVR_NAME   VARCHAR(100) NULL DEFAULT '',
  SVR_IP     VARCHAR(15)  NOT NULL,
  -- 0 or -1 mean "no zone", hence signed.
  ZN_ID      INT          NOT NULL DEFAULT 0,
  SVR_REMARK VARCHAR(100) NULL DEFAULT '',
  DATE       DATETIME     NULL,
  PRIMARY KEY (SVR_ID),
  KEY IX_SERVER_IP (SVR_IP),
  KEY IX_SERVER_ZN_ID (ZN_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- DEV_ID is a number, not text: "MAX(DEV_ID)+1" must not stop at 10 the way a text maximum ('9' > '10') would,
-- and the terminal number is compared both as quoted text and as a bare number.
CREATE TABLE IF NOT EXISTS DEVICE (
  ID        INT UNSIGNED NOT NULL AUTO_INCREMENT,
  DEV_ID    INT UNSIGNED NOT NULL,
  DEV_IP    VARCHAR(15)  NOT NULL DEFAULT '',
  DEV_SN    VARCHAR(50)  NULL DEFAULT '',
  DEV_MODEL VARCHAR(50)  NULL DEFAULT '',
  DEV_FW    VARCHAR(50)  NULL DEFAULT '',
  -- A terminal is disabled until an operator enables it.
  DEV_VALID CHAR(1)      NOT NULL DEFAULT 'N',
  SVR_ID    INT          NOT NULL DEFAULT 0,
  PRIMARY KEY (ID),
  -- The terminal number is the business key: two stations registering at once must not share one.
  UNIQUE KEY UQ_DEVICE_DEV_ID (DEV_ID),
  KEY IX_DEVICE_DEV_IP (DEV_IP),
  KEY IX_DEVICE_SVR_ID (SVR_ID, DEV_VALID),
  KEY IX_DEVICE_DEV_SN (DEV_SN)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS CLIENT (
  C_ID    INT UNSIGNED NOT NULL AUTO_INCREMENT,
  C_IP    VARCHAR(15)  NOT NULL,
  -- 0 when the station has no device row.
  DEV_ID  INT UNSIGNED NOT NULL DEFAULT 0,
  C_DATE  DATETIME     NULL,
  D_DATE  DATETIME     NULL,
  C_VALID CHAR(1)      NOT NULL DEFAULT 'Y',
  PRIMARY KEY (C_ID),
  UNIQUE KEY UQ_CLIENT_IP (C_IP),
  KEY IX_CLIENT_D_DATE (D_DATE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS GENERAL_LOG (
  GLOG_ID  INT UNSIGNED             NOT NULL AUTO_INCREMENT,
  USER_ID  INT(5) UNSIGNED ZEROFILL NOT NULL,
  -- Text: a request from an address with no device row is logged with an empty terminal number.
  DEV_ID   VARCHAR(10)              NOT NULL DEFAULT '',
  SVR_ID   INT                      NOT NULL DEFAULT 0,
  LOG_DATE DATE                     NULL,
  LOG_TIME TIME                     NULL,
  PRIMARY KEY (GLOG_ID),
  -- Lookups by day and by user; the transaction browser's day view, page moves and searches by user
  -- read these alone (every column of the row is in them), never the rows themselves.
  KEY IX_GENERAL_LOG_DAY (LOG_DATE, GLOG_ID, USER_ID, DEV_ID, SVR_ID, LOG_TIME),
  KEY IX_GENERAL_LOG_USER (USER_ID, GLOG_ID, LOG_DATE, DEV_ID, SVR_ID, LOG_TIME),
  KEY IX_GENERAL_LOG_SVR_ID (SVR_ID),
  KEY IX_GENERAL_LOG_DEV_ID (DEV_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS SYSLOG (
  SL_ID   BIGINT UNSIGNED NOT NULL AUTO_INCREMENT,
  SL_MSG  TEXT            NULL,
  SL_DATE DATETIME        NULL,
  PRIMARY KEY (SL_ID),
  KEY IX_SYSLOG_DATE (SL_DATE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Row 9 holds the console password as a salted PBKDF2 hash text (about 100 characters), never the password.
CREATE TABLE IF NOT EXISTS SYSSETTING (
  SYS_ID    INT          NOT NULL,
  SYS_VALUE VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (SYS_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One allowed interval per weekday, both ends included. Rows 1 to 5 are the defaults the console keeps.
CREATE TABLE IF NOT EXISTS TZ (
  TZ_ID      INT         NOT NULL AUTO_INCREMENT,
  TZ_NAME    VARCHAR(20) NOT NULL,
  TZ_SUN_IN  TIME        NOT NULL DEFAULT '00:00:00',
  TZ_SUN_OUT TIME        NOT NULL DEFAULT '00:00:00',
  TZ_MON_IN  TIME        NOT NULL DEFAULT '00:00:00',
  TZ_MON_OUT TIME        NOT NULL DEFAULT '00:00:00',
  TZ_TUE_IN  TIME        NOT NULL DEFAULT '00:00:00',
  TZ_TUE_OUT TIME        NOT NULL DEFAULT '00:00:00',
  TZ_WED_IN  TIME        NOT NULL DEFAULT '00:00:00',
  TZ_WED_OUT TIME        NOT NULL DEFAULT '00:00:00',
  TZ_THU_IN  TIME        NOT NULL DEFAULT '00:00:00',
  TZ_THU_OUT TIME        NOT NULL DEFAULT '00:00:00',
  TZ_FRI_IN  TIME        NOT NULL DEFAULT '00:00:00',
  TZ_FRI_OUT TIME        NOT NULL DEFAULT '00:00:00',
  TZ_SAT_IN  TIME        NOT NULL DEFAULT '00:00:00',
  TZ_SAT_OUT TIME        NOT NULL DEFAULT '00:00:00',
  PRIMARY KEY (TZ_ID),
  KEY IX_TZ_NAME (TZ_NAME)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Up to five member zones; 0 is an empty slot. Row 1 is the default group.
CREATE TABLE IF NOT EXISTS TZG (
  TZG_ID   INT         NOT NULL AUTO_INCREMENT,
  TZG_NAME VARCHAR(50) NOT NULL DEFAULT '',
  TZ_ID_1  INT         NOT NULL DEFAULT 0,
  TZ_ID_2  INT         NOT NULL DEFAULT 0,
  TZ_ID_3  INT         NOT NULL DEFAULT 0,
  TZ_ID_4  INT         NOT NULL DEFAULT 0,
  TZ_ID_5  INT         NOT NULL DEFAULT 0,
  PRIMARY KEY (TZG_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Name-server addresses handed to terminals, in DNS_ID order; kept by the site, not by the system.
CREATE TABLE IF NOT EXISTS DNS (
  DNS_ID INT         NOT NULL,
  DNS_IP VARCHAR(15) NOT NULL,
  PRIMARY KEY (DNS_ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Upgrades of a database made by an earlier version of this file: each step does nothing where it is already
-- applied.
ALTER TABLE USER ADD CONSTRAINT IF NOT EXISTS CK_USER_ID_DIGITS CHECK (USER_ID <= 99999);
-- The unique terminal number: a database made before it may hold duplicates. In each group of rows sharing a
-- number the first terminal row keeps it (or the first scanner-station row when the group has no terminal); the
-- others get new numbers above the highest one, in the order of their rows, and SYSLOG says which. Where the key
-- is already there no row shares a number and nothing changes.
DROP TEMPORARY TABLE IF EXISTS DEVICE_RENUMBER;
CREATE TEMPORARY TABLE DEVICE_RENUMBER AS
  SELECT DUP.ID, DUP.DEV_ID AS OLD_DEV_ID, DUP.DEV_IP,
         (SELECT COALESCE(MAX(DEV_ID), 0) FROM DEVICE) + ROW_NUMBER() OVER (ORDER BY DUP.ID) AS NEW_DEV_ID
  FROM (SELECT ID, DEV_ID, DEV_IP,
               ROW_NUMBER() OVER (PARTITION BY DEV_ID
                                  ORDER BY COALESCE(DEV_MODEL, '') = 'ZENT Scanner', ID) AS PLACE
        FROM DEVICE) DUP
  WHERE DUP.PLACE > 1;
INSERT INTO SYSLOG(SL_MSG, SL_DATE)
  SELECT CONCAT('Schema Upgrade: DEVICE row ID:', ID, ' IP:', DEV_IP, ' shared DEV_ID ', OLD_DEV_ID,
                ', renumbered to ', NEW_DEV_ID),
         NOW()
  FROM DEVICE_RENUMBER ORDER BY ID;
UPDATE DEVICE D JOIN DEVICE_RENUMBER R ON R.ID = D.ID SET D.DEV_ID = R.NEW_DEV_ID;
DROP TEMPORARY TABLE DEVICE_RENUMBER;
ALTER TABLE DEVICE ADD UNIQUE KEY IF NOT EXISTS UQ_DEVICE_DEV_ID (DEV_ID);
ALTER TABLE DEVICE DROP KEY IF EXISTS IX_DEVICE_DEV_ID;
-- The spool's check for a transaction already written looks its SYSLOG mark up by text.
ALTER TABLE SYSLOG ADD KEY IF NOT EXISTS IX_SYSLOG_MSG (SL_MSG(128));
-- Upgrade of a database made before the transaction browser's indexes: loading this file again adds them.
ALTER TABLE GENERAL_LOG ADD INDEX IF NOT EXISTS IX_GENERAL_LOG_DAY (LOG_DATE, GLOG_ID, USER_ID, DEV_ID, SVR_ID, LOG_TIME);
ALTER TABLE GENERAL_LOG ADD INDEX IF NOT EXISTS IX_GENERAL_LOG_USER (USER_ID, GLOG_ID, LOG_DATE, DEV_ID, SVR_ID, LOG_TIME);
