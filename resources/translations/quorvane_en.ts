<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>ContentView</name>
    <message numerus="yes">
        <source>%n processes, latest on top</source>
        <translation>
            <numerusform>%n process, latest on top</numerusform>
            <numerusform>%n processes, latest on top</numerusform>
        </translation>
    </message>
</context>
</TS>
