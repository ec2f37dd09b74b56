<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QObject</name>
    <message>
        <source>K6590_Day</source>
        <translation>Tag(e)</translation>
    </message>
</context>
</TS>
